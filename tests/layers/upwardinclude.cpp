// Built by the layer test with a library's include path: the first header must be found, the
// second must not.
#include VORTALIS_OWN_HEADER
#include VORTALIS_FORBIDDEN_HEADER
