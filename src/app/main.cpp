/*
 * Passes the command line to App::run, whose result becomes the exit code.
 */
#include "app/App.h"

int main(int argc, char **argv)
{
    return App::run(argc, argv);
}
