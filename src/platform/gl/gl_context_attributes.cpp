#include "platform/gl/gl_context_attributes.h"

#include <SDL.h>

namespace bw {

void SetGlContextAttributes(GlWindowDepth depth, GlApi api) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == GlApi::Es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        api == GlApi::Es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (depth == GlWindowDepth::LeftToSdl) return;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // OpenGL ES has no 32-bit depth: its off-screen target is 24 bits with stencil, and the
    // window's buffers match it so that a frame can still be drawn straight in.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, api == GlApi::Es ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

}  // namespace bw
