#pragma once
// Dear ImGui's OpenGL backend, built for OpenGL ES 3.0, includes this header for its GL calls:
// here they go through libepoxy, as the rest of the program's do.
#include <epoxy/gl.h>
