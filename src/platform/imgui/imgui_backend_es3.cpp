// See imgui_backend_es3.h. Every name the backend gives the linker is renamed, its state's type
// too, so the two builds never stand in for each other.
#define IMGUI_IMPL_OPENGL_ES3
#define ImGui_ImplOpenGL3_Init ImGuiEs3_Init
#define ImGui_ImplOpenGL3_Shutdown ImGuiEs3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ImGuiEs3_NewFrame
#define ImGui_ImplOpenGL3_RenderDrawData ImGuiEs3_RenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture ImGuiEs3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ImGuiEs3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ImGuiEs3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ImGuiEs3_DestroyDeviceObjects
#define ImGui_ImplOpenGL3_Data ImGuiEs3_Data

#include <epoxy/gl.h>

// libepoxy names every enum, desktop ones too; the backend takes these two as a sign of desktop
// OpenGL and would call glPolygonMode and ask for the clip origin.
#undef GL_POLYGON_MODE
#undef GL_CLIP_ORIGIN

#include "imgui_impl_opengl3.cpp"
