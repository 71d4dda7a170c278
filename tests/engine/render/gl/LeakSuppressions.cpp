// The window tests load the system's display, OpenGL, font and sound
// libraries into the test process. What those libraries keep until the
// process ends is theirs, not the game's: the leak checker ignores
// allocations made inside them (and only those).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGL.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libopenal.so\n";
}
