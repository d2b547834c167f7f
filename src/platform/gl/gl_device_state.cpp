// Device state: recorded as the game sets it, applied to GL before the next draw.
#include <epoxy/gl.h>

#include <cmath>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_impl.h"

namespace bw {
namespace {

GLenum BlendFactor(std::uint32_t value) {
    switch (value) {
        case 1:
            return GL_ZERO;
        case 2:
            return GL_ONE;
        case 3:
            return GL_SRC_COLOR;
        case 4:
            return GL_ONE_MINUS_SRC_COLOR;
        case 5:
            return GL_SRC_ALPHA;
        case 6:
            return GL_ONE_MINUS_SRC_ALPHA;
        case 7:
            return GL_DST_ALPHA;
        case 8:
            return GL_ONE_MINUS_DST_ALPHA;
        case 9:
            return GL_DST_COLOR;
        case 10:
            return GL_ONE_MINUS_DST_COLOR;
        case 11:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

void Upload(GLint location, const ColourValue& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

void GlDevice::SetRenderState(RenderState state, std::uint32_t value) {
    Impl& g = *impl_;
    switch (state) {
        case RenderState::ZEnable:
            g.zEnable = value != 0;
            break;
        case RenderState::AlphaBlendEnable:
            g.alphaBlend = value != 0;
            break;
        case RenderState::SrcBlend:
            g.srcBlend = value;
            break;
        case RenderState::DestBlend:
            g.destBlend = value;
            break;
        case RenderState::Lighting:
            g.lighting = value != 0;
            break;
        case RenderState::Ambient:
            if (g.ambient != value) ++g.ambientVersion;
            g.ambient = value;
            break;
    }
}

void GlDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) {
    if (stage != 0) return;  // only stage 0 is ever drawn with; stage 1 stays off
    Impl& g = *impl_;
    switch (state) {
        case TextureStageState::AlphaOp:
            g.alphaOp = value;
            break;
        case TextureStageState::AlphaArg1:
            g.alphaArg1 = value;
            break;
        case TextureStageState::AlphaArg2:
            g.alphaArg2 = value;
            break;
        case TextureStageState::MagFilter:
            g.magFilter = value;
            return;
        case TextureStageState::MinFilter:
            g.minFilter = value;
            return;
    }
    ++g.stageVersion;
}

void GlDevice::SetTransform(TransformState state, const Matrix& matrix) {
    Impl& g = *impl_;
    switch (state) {
        case TransformState::World:
            g.world = matrix;
            break;
        case TransformState::View:
            g.view = matrix;
            break;
        case TransformState::Projection:
            g.projection = matrix;
            break;
    }
    ++g.transformsVersion;
}

void GlDevice::SetMaterial(const MaterialRecord& material) {
    impl_->material = material;
    ++impl_->materialVersion;
}

void GlDevice::SetLight(int index, const LightRecord& light) {
    if (index < 0 || index >= 5) return;
    impl_->lights[index] = light;
    ++impl_->lightsVersion;
}

void GlDevice::LightEnable(int index, bool on) {
    if (index < 0 || index >= 5 || impl_->lightOn[index] == on) return;
    impl_->lightOn[index] = on;
    ++impl_->lightsVersion;
}

void GlDevice::SetTexture(int stage, TextureHandle handle) {
    if (stage != 0) return;
    Impl& g = *impl_;
    std::uint32_t texture = handle.id;
    if (texture > g.textures.size()) texture = 0;  // an unknown handle draws untextured
    if ((g.texture == 0) != (texture == 0)) ++g.stageVersion;
    g.texture = texture;
}

void GlDevice::SetVertexFormat(std::uint32_t) {
    // Each draw call knows its vertex layout: meshes carry position, normal and one texture
    // coordinate pair; screen strips are 0x1C4.
}

namespace {

void ApplyStageUniforms(const StageUniforms& u, bool hasTexture, std::uint32_t op,
                        std::uint32_t arg1, std::uint32_t arg2) {
    glUniform1i(u.hasTexture, hasTexture ? 1 : 0);
    glUniform1i(u.alphaOp, static_cast<GLint>(op));
    glUniform1i(u.alphaArg1, static_cast<GLint>(arg1));
    glUniform1i(u.alphaArg2, static_cast<GLint>(arg2));
}

void UploadLights(const MeshUniforms& u, const std::array<LightRecord, 5>& lights,
                  const std::array<bool, 5>& on) {
    // The lights that are on, in index order, packed at the front: the shader's loop then runs
    // only over them and adds their terms in the same order as before.
    GLint kind[5] = {};
    float diffuse[20] = {}, ambient[20] = {}, position[15] = {}, direction[15] = {}, range[5] = {},
          attenuation[15] = {}, cone[20] = {};
    GLint count = 0;
    for (int index = 0; index < 5; ++index) {
        const LightRecord& l = lights[index];
        const auto type = static_cast<GLint>(l.type);
        if (!on[index] || type < 1 || type > 3) continue;
        const int i = count++;
        kind[i] = type;
        const ColourValue* cs[2] = {&l.diffuse, &l.ambient};
        float* ds[2] = {diffuse, ambient};
        for (int c = 0; c < 2; ++c) {
            ds[c][i * 4 + 0] = cs[c]->r;
            ds[c][i * 4 + 1] = cs[c]->g;
            ds[c][i * 4 + 2] = cs[c]->b;
            ds[c][i * 4 + 3] = cs[c]->a;
        }
        position[i * 3 + 0] = l.position.x;
        position[i * 3 + 1] = l.position.y;
        position[i * 3 + 2] = l.position.z;
        const float len = std::sqrt(l.direction.x * l.direction.x + l.direction.y * l.direction.y +
                                    l.direction.z * l.direction.z);
        const float inv = len > 0 ? 1.0f / len : 0.0f;
        direction[i * 3 + 0] = l.direction.x * inv;
        direction[i * 3 + 1] = l.direction.y * inv;
        direction[i * 3 + 2] = l.direction.z * inv;
        range[i] = l.range;
        attenuation[i * 3 + 0] = l.attenuation0;
        attenuation[i * 3 + 1] = l.attenuation1;
        attenuation[i * 3 + 2] = l.attenuation2;
        // A spot light with no direction, or with an outer cone of a full turn or more, lights
        // every direction alike: the cone test is off and it shades as a point light.
        const bool coneOn = l.type == LightType::Spot && len > 0 && l.phi < 2.0f * kPi;
        cone[i * 4 + 0] = std::cos(l.theta / 2.0f);
        cone[i * 4 + 1] = std::cos(l.phi / 2.0f);
        cone[i * 4 + 2] = l.falloff;
        cone[i * 4 + 3] = coneOn ? 1.0f : 0.0f;
    }
    glUniform1i(u.count, count);
    glUniform1iv(u.kind, 5, kind);
    glUniform4fv(u.diffuse, 5, diffuse);
    glUniform4fv(u.ambient, 5, ambient);
    glUniform3fv(u.position, 5, position);
    glUniform3fv(u.direction, 5, direction);
    glUniform1fv(u.range, 5, range);
    glUniform3fv(u.attenuation, 5, attenuation);
    glUniform4fv(u.cone, 5, cone);
}

}  // namespace

namespace {

// Whether every fragment of the next draw comes out with alpha 1, following the fragment
// shader's stage-0 alpha. `stripAlphaFull`: every screen vertex has alpha 255.
bool FragmentAlphaIsOne(const GlDevice::Impl& g, bool meshDraw, bool stripAlphaFull) {
    const bool diffuseOne =
        meshDraw ? (!g.lighting || g.material.diffuse.a >= 1.0f) : stripAlphaFull;
    const bool textureOne = g.texture == 0 || g.textures[g.texture - 1].opaque;
    auto argOne = [&](std::uint32_t arg) {
        if (arg == dev::kTaTexture) return textureOne;
        if (arg == kTaFactor) return true;
        return diffuseOne;  // diffuse, or current (= diffuse on stage 0)
    };
    switch (g.alphaOp) {
        case dev::kTopSelectArg1:
            return argOne(g.alphaArg1);
        case kTopSelectArg2:
            return argOne(g.alphaArg2);
        case dev::kTopModulate:
            return argOne(g.alphaArg1) && argOne(g.alphaArg2);
        default:
            return diffuseOne;
    }
}

}  // namespace

// Applies the fixed-function state for one draw. `meshDraw` picks the program.
void ApplyState(GlDevice::Impl& g, bool meshDraw, bool force, bool stripAlphaFull) {
    auto& a = g.applied;
    force = force || !a.valid;
    const bool modulate = g.texture != 0 && g.alphaOp == dev::kTopModulate &&
                          ((g.alphaArg1 == dev::kTaTexture && g.alphaArg2 == dev::kTaDiffuse) ||
                           (g.alphaArg1 == dev::kTaDiffuse && g.alphaArg2 == dev::kTaTexture));
    GlDevice::Impl::Program& program = g.programs[meshDraw ? 1 : 0][modulate ? 1 : 0];
    if (force || a.program != program.id) {
        glUseProgram(program.id);
        a.program = program.id;
    }
    if (force || a.depthTest != g.zEnable) {
        g.zEnable ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        a.depthTest = g.zEnable;
    }
    // Screen strips are never culled: the overlays are flat pictures facing the viewer.
    if (force || a.cull != meshDraw) {
        meshDraw ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        a.cull = meshDraw;
    }
    // Source-alpha blending of fragments whose alpha is 1 leaves exactly the source colour,
    // so it is switched off there: the scene draws with blending on, and reading back and
    // mixing every covered pixel is a large part of a software renderer's frame.
    const bool blend = g.alphaBlend && !(g.srcBlend == dev::kBlendSrcAlpha &&
                                         g.destBlend == dev::kBlendInvSrcAlpha &&
                                         FragmentAlphaIsOne(g, meshDraw, stripAlphaFull));
    if (force || a.blend != blend) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        a.blend = blend;
    }
    if (force || a.srcBlend != g.srcBlend || a.destBlend != g.destBlend) {
        glBlendFunc(BlendFactor(g.srcBlend), BlendFactor(g.destBlend));
        a.srcBlend = g.srcBlend;
        a.destBlend = g.destBlend;
    }
    if (force || a.magFilter != g.magFilter) {
        glSamplerParameteri(g.sampler, GL_TEXTURE_MAG_FILTER,
                            g.magFilter == dev::kFilterPoint ? GL_NEAREST : GL_LINEAR);
        a.magFilter = g.magFilter;
    }
    if (force || a.minFilter != g.minFilter) {
        // Mip levels are always picked by the nearest level (mip filter point).
        glSamplerParameteri(g.sampler, GL_TEXTURE_MIN_FILTER,
                            g.minFilter == dev::kFilterPoint ? GL_NEAREST_MIPMAP_NEAREST
                                                             : GL_LINEAR_MIPMAP_NEAREST);
        a.minFilter = g.minFilter;
    }
    const GLuint tex = g.texture ? g.textures[g.texture - 1].id : 0;
    if (force || a.texture != tex) {
        glBindTexture(GL_TEXTURE_2D, tex);
        a.texture = tex;
    }
    a.valid = true;

    auto& seen = program.seen;
    if (!modulate && (force || seen.stage != g.stageVersion)) {
        ApplyStageUniforms(program.stage, g.texture != 0, g.alphaOp, g.alphaArg1, g.alphaArg2);
        seen.stage = g.stageVersion;
    }
    if (!meshDraw) return;

    const MeshUniforms& u = program.mesh;
    if (force || seen.transforms != g.transformsVersion) {
        const Matrix wvp = MatrixMultiply(MatrixMultiply(g.world, g.view), g.projection);
        // Row-major rows of a row-vector matrix read as GL columns: GL's M * v is then exactly
        // the row vector v times the matrix.
        glUniformMatrix4fv(u.world, 1, GL_FALSE, &g.world.m[0][0]);
        glUniformMatrix4fv(u.worldViewProj, 1, GL_FALSE, &wvp.m[0][0]);
        seen.transforms = g.transformsVersion;
    }
    if (force || !seen.lightingValid || seen.lighting != g.lighting) {
        glUniform1i(u.lighting, g.lighting ? 1 : 0);
        seen.lighting = g.lighting;
        seen.lightingValid = true;
    }
    if (force || seen.ambient != g.ambientVersion) {
        Upload(u.globalAmbient, FromArgb(g.ambient));
        seen.ambient = g.ambientVersion;
    }
    if (force || seen.material != g.materialVersion) {
        Upload(u.matDiffuse, g.material.diffuse);
        Upload(u.matAmbient, g.material.ambient);
        Upload(u.matEmissive, g.material.emissive);
        seen.material = g.materialVersion;
    }
    if (force || seen.lights != g.lightsVersion) {
        UploadLights(u, g.lights, g.lightOn);
        seen.lights = g.lightsVersion;
    }
}

}  // namespace bw
