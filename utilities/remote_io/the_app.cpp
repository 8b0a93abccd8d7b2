// The program's one application object; the program tests construct their own.
#include "utilities/remote_io/remote_io_app.h"

CRemoteIoApp theApp;
