#pragma once

// libjpeg-turbo's Windows configuration leaves out its own `boolean` when windows.h has declared
// one; the framework then looks for it in the namespace it includes jpeglib.h into.
#include_next <jpeglib.h>
using ::boolean;
