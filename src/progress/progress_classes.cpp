/*
 * Adds DataCentre to the caller's registry; nothing else is registered here.
 */
#include "progress/progress_classes.h"

#include "progress/data_centre.h"

namespace vantor {

void registerProgressClasses(ClassRegistry& registry) { registry.add<DataCentre>(); }

}  // namespace vantor
