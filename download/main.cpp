#include "download/DownloadApp.h"

static CDownloadApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
