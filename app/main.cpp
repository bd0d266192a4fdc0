#include "app/VeltoApp.h"

static CVeltoApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
