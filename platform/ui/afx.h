#pragma once
// What a dialog program includes: the whole class library.
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"
