// The templates of the libraries under test, registered before the tests as the program's main does.
#include "workflows/bankruptcy/dialogs/BankruptcyResources.h"

void RegisterResourcesForTests() { RegisterBankruptcyResources(); }
