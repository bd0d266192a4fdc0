// The templates of the library under test, registered before the tests as the program's main does.
#include "workflows/rehabilitation/dialogs/RehabResources.h"

void RegisterResourcesForTests() { RegisterRehabResources(); }
