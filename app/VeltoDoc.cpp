#include "app/VeltoDoc.h"

IMPLEMENT_DYNCREATE(CVeltoDoc, CDocument)
