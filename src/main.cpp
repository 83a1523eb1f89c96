/*
 * Passes the command line to app::AppMain, whose result becomes the process's exit status.
 */
#include "app/AppMain.h"

int main(int argc, char** argv) { return app::AppMain(argc, argv); }
