#include "util/util_classes.h"

#include "util/transform_utilities.h"

namespace vantor {

void registerUtilClasses(ClassRegistry& registry) {
  registry.add<PositionReseter>("PositionReseter");
  registry.add<RotationRester>("RotationRester");
  registry.add<ScaleReseter>("ScaleReseter");
  registry.add<SelfDestroy>("SelfDestroy");
  registry.add<SimpleMoveTo>("SimpleMoveTo");
  registry.add<SimpleRotateBy>("SimpleRotateBy");
}

}  // namespace vantor
