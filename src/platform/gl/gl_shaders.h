#pragma once
// GLSL sources of the device: the fixed-function light model per vertex, pre-transformed
// screen vertices, and stage 0 (texture x colour; alpha by the stage-0 alpha operation).

namespace bw::gl {

// Each source below is written once for both kinds of context and compiled after the header of
// the one in use: GLSL 3.30 and GLSL ES 3.00 read them alike, given default precisions in ES.
inline constexpr const char* kDesktopShaderHeader = "#version 330 core\n";
inline constexpr const char* kEsShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Lighting, per vertex, in world space (the view is rigid, so distances and angles are those
// of camera space):
//   colour = emissive + material ambient x (global ambient + sum atten x spot x light ambient)
//          + material diffuse x sum atten x spot x light diffuse x max(0, N.L), saturated;
//   alpha  = material diffuse alpha.
// Point and spot lights: nothing beyond their range; atten = 1 / (a0 + a1 d + a2 d^2).
// Spot cone: rho = cos(angle between the light's direction and light-to-vertex); 1 inside
// cos(theta/2), 0 at or outside cos(phi/2), ((rho - cos(phi/2)) / (cos(theta/2) - cos(phi/2)))
// ^ falloff between (falloff 0 gives 1 there). The device switches the cone off for a spot
// light whose direction is the zero vector (rho has no meaning) or whose phi is 2 pi or more
// (the cone covers every direction, and cos(phi/2) would wrap round): such a light shades as a
// point light. The scene's light 2 (zero direction, phi 1000 degrees) is one.
// Normals go through the world matrix and are normalised again, so the scene's uniform 0.2
// scaling does not dim or brighten the lighting.
inline constexpr const char* kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 uWorld;
uniform mat4 uWorldViewProj;
uniform int uLighting;
uniform vec4 uGlobalAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform int uLightCount;        // the lights that are on come first
uniform int uLightKind[5];      // 1 point, 2 spot, 3 directional
uniform vec4 uLightDiffuse[5];
uniform vec4 uLightAmbient[5];
uniform vec3 uLightPosition[5];
uniform vec3 uLightDirection[5];  // unit vector the light travels along (0 when none)
uniform float uLightRange[5];
uniform vec3 uLightAttenuation[5];
uniform vec4 uLightCone[5];     // cos(theta/2), cos(phi/2), falloff, cone on (1/0)

out vec4 vColour;
out vec2 vTexCoord;

void main() {
    vec4 clip = uWorldViewProj * vec4(aPosition, 1.0);
    // Clip z runs 0..w on the classic device, -w..w on GL.
    gl_Position = vec4(clip.xy, 2.0 * clip.z - clip.w, clip.w);
    vTexCoord = aTexCoord;
    if (uLighting == 0) {
        vColour = vec4(1.0);  // no vertex colour in the mesh: opaque white
        return;
    }
    vec3 p = (uWorld * vec4(aPosition, 1.0)).xyz;
    vec3 n = mat3(uWorld) * aNormal;
    float nLength = length(n);
    if (nLength > 0.0) n /= nLength;

    vec3 ambient = uGlobalAmbient.rgb;
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        int kind = uLightKind[i];
        vec3 toLight;
        float factor = 1.0;
        if (kind == 3) {
            toLight = -uLightDirection[i];
        } else {
            vec3 delta = uLightPosition[i] - p;
            float d = length(delta);
            if (d > uLightRange[i]) continue;
            toLight = d > 0.0 ? delta / d : vec3(0.0);
            vec3 a = uLightAttenuation[i];
            float denominator = a.x + a.y * d + a.z * d * d;
            factor = (a.x == 0.0 && a.y == 0.0 && a.z == 0.0) ? 1.0
                                                             : 1.0 / max(denominator, 1e-6);
            vec4 cone = uLightCone[i];
            if (kind == 2 && cone.w != 0.0) {
                float rho = dot(-toLight, uLightDirection[i]);
                if (rho <= cone.y) continue;
                if (rho <= cone.x) {
                    float t = (rho - cone.y) / (cone.x - cone.y);
                    factor *= cone.z == 0.0 ? 1.0 : pow(t, cone.z);
                }
            }
        }
        ambient += factor * uLightAmbient[i].rgb;
        diffuse += factor * uLightDiffuse[i].rgb * max(dot(n, toLight), 0.0);
    }
    vec3 colour = uMatEmissive.rgb + uMatAmbient.rgb * ambient + uMatDiffuse.rgb * diffuse;
    vColour = vec4(clamp(colour, 0.0, 1.0), clamp(uMatDiffuse.a, 0.0, 1.0));
}
)";

// Pre-transformed vertices: x, y in back-buffer pixels, z in 0..1, rhw = 1 / w.
inline constexpr const char* kScreenVertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aTexCoord;

uniform vec2 uTargetSize;

out vec4 vColour;
out vec2 vTexCoord;

void main() {
    float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2(aPosition.x / uTargetSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uTargetSize.y * 2.0);
    gl_Position = vec4(ndc, 2.0 * aPosition.z - 1.0, 1.0) * w;
    vColour = aColour.bgra;  // the bytes of an ARGB word, B first
    vTexCoord = aTexCoord;
}
)";

// Stage 0. Colour: texture x diffuse (modulate), diffuse alone with no texture. Alpha: by the
// stage-0 alpha operation; an unbound texture reads as opaque white.
inline constexpr const char* kFragmentShader = R"(
in vec4 vColour;
in vec2 vTexCoord;

uniform sampler2D uTexture;
uniform int uHasTexture;
uniform int uAlphaOp;    // 1 disable, 2 select arg 1, 3 select arg 2, 4 modulate
uniform int uAlphaArg1;  // 0 diffuse, 1 current, 2 texture, 3 factor
uniform int uAlphaArg2;

out vec4 fragColour;

float AlphaOf(int arg, float diffuseAlpha, float textureAlpha) {
    if (arg == 2) return textureAlpha;
    if (arg == 3) return 1.0;
    return diffuseAlpha;  // diffuse, or current (= diffuse on stage 0)
}

void main() {
    vec4 texel = uHasTexture != 0 ? texture(uTexture, vTexCoord) : vec4(1.0);
    float a1 = AlphaOf(uAlphaArg1, vColour.a, texel.a);
    float a2 = AlphaOf(uAlphaArg2, vColour.a, texel.a);
    float alpha = vColour.a;
    if (uAlphaOp == 2) alpha = a1;
    else if (uAlphaOp == 3) alpha = a2;
    else if (uAlphaOp == 4) alpha = a1 * a2;
    fragColour = vec4(texel.rgb * vColour.rgb, alpha);
}
)";

// Stage 0 as the scene draws: a texture, colour and alpha both texture x diffuse. The general
// shader's choices, made by branches on uniforms, cost a software renderer about a tenth of
// the frame; this one has none.
inline constexpr const char* kModulateFragmentShader = R"(
in vec4 vColour;
in vec2 vTexCoord;

uniform sampler2D uTexture;

out vec4 fragColour;

void main() {
    fragColour = texture(uTexture, vTexCoord) * vColour;
}
)";

// The finished off-screen picture drawn over the whole viewport (the window's area that shows
// it): a strip of four corners made from the vertex number, no vertex data.
inline constexpr const char* kPresentVertexShader = R"(
out vec2 vUv;

void main() {
    vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFragmentShader = R"(
in vec2 vUv;

uniform sampler2D uPicture;

out vec4 fragColour;

void main() {
    fragColour = texture(uPicture, vUv);
}
)";

}  // namespace bw::gl
