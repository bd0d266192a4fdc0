#include "schedule/ScheduleHost.h"

CScheduleHost& ScheduleHost() {
    static CScheduleHost host;
    return host;
}
