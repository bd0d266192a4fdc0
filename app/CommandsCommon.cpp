// Workflow 0: the common-processing host and the hooks its pages reach the shell through.
#include "app/AppCommands.h"
#include "workflows/common/MenuCommon.h"

void RegisterCommonWorkflow() { CMenuCommon::Register(); }
