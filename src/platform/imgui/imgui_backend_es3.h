#pragma once
// Dear ImGui's OpenGL 3 backend built a second time, for OpenGL ES 3.0 contexts, under names of
// its own: Debian's copy chooses desktop or ES when it is compiled, and its desktop build calls
// entry points an ES context lacks (glPolygonMode), which libepoxy answers by ending the process.
struct ImDrawData;

bool ImGuiEs3_Init(const char* glslVersion);
void ImGuiEs3_Shutdown();
void ImGuiEs3_NewFrame();
void ImGuiEs3_RenderDrawData(ImDrawData* drawData);
