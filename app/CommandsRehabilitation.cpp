// Workflow 3: the individual-rehabilitation host.
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"

void RegisterRehabilitationWorkflow() { CMenuReschedule::Register(); }
