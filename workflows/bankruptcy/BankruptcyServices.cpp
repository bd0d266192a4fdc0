#include "workflows/bankruptcy/BankruptcyServices.h"

CBankruptcyServices& BankruptcyServices() {
    static CBankruptcyServices services;
    return services;
}
