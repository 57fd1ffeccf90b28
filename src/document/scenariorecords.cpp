#include "scenariorecords.h"
