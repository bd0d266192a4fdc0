// The templates of the libraries under test, registered before the tests as the program's main does.
#include "recalc/dialogs/RecalcDialogsResources.h"

void RegisterResourcesForTests() { RegisterRecalcDialogsResources(); }
