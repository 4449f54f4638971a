/*
 * Hands the process to NSExtensionMain, whose result becomes the exit status.
 */
#include "extensionkit/extension_main.h"

int main(int argc, char* argv[])
{
    return NSExtensionMain(argc, argv);
}
