// The browser draws with WebGL 2, which is OpenGL ES 3.0 with nothing to
// load: its header stands in for the desktop's GL loader.
#pragma once
#include <GLES3/gl3.h>
