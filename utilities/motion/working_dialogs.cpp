#include "utilities/motion/working_dialogs.h"

#include "utilities/motion/axis_config_dlg.h"

WorkingDialogs& working_dialogs() {
    static WorkingDialogs dialogs{.axisConfiguration = &RunAxisConfigDialog};
    return dialogs;
}
