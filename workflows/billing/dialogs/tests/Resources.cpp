// The templates of the libraries under test, registered before the tests as the program's main does.
#include "workflows/billing/dialogs/BillingResources.h"

void RegisterResourcesForTests() { RegisterBillingResources(); }
