// The templates of the billing pages and dialogs, registered once before any is shown.
#pragma once

void RegisterBillingResources();
