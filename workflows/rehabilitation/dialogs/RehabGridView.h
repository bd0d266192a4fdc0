// The rehabilitation pages show grids their engine builds: one copy of the cells into the page's grid.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/rehabilitation/PlanGrid.h"

// Sets the rows and copies every cell's text, alignment and colour (black text); redraw is the caller's.
void CopyRehabGridCells(CFlxGrid& grid, const CRehabPlanGrid& g);
