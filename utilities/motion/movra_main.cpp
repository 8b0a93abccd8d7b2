// The program's one application object; the class library's entry runs it.
#include "utilities/motion/movra_app.h"

CMovraApp theApp;
