// The sample program's one application object.
#include "platform/ui/sample/sample_dialog.h"

CSampleApp theApp;
