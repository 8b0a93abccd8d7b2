#include "utilities/motion/working_dialogs.h"

#include "utilities/motion/axis_config_dlg.h"
#include "utilities/motion/interpolation_dlg.h"

WorkingDialogs& working_dialogs() {
    static WorkingDialogs dialogs{.axisConfiguration = &RunAxisConfigDialog, .interpolation = &RunInterpolationDialog};
    return dialogs;
}
