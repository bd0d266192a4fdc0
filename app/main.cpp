#include "app/AppResources.h"
#include "app/VeltoApp.h"

static CVeltoApp theApp;

int main(int argc, char** argv) {
    RegisterAppResources();
    return AfxWinMain(argc, argv);
}
