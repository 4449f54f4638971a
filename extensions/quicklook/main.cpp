#include "extensionkit/extension_main.h"

// Each Quick Look extension's process entry: the extension host takes over from here.
int main(int argc, char* argv[]) { return NSExtensionMain(argc, argv); }
