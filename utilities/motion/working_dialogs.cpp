#include "utilities/motion/working_dialogs.h"

WorkingDialogs& working_dialogs() {
    static WorkingDialogs dialogs;
    return dialogs;
}
