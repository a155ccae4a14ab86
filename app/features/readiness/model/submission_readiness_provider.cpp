#include "submission_readiness_provider.h"
