/*
 * Provides the one set of hooks, built on the first call.
 */
#include "workflows/settlement/SettlementServices.h"

CSettlementServices& SettlementServices() {
    static CSettlementServices services;
    return services;
}
