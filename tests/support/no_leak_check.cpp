// Linked into test programs that open GL, in sanitizer builds only. Mesa's driver keeps allocations
// until exit and is unloaded before the leak check runs, so its leaks cannot even be named for a
// suppression; these programs skip the leak check while the address and undefined-behaviour checks
// stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
