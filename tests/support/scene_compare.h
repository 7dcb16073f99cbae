#pragma once
// Compares two loaded scenes object by object: names, tags, layers, active
// flags, transforms, components and every field, with links compared by
// where their targets sit in the trees (not by their names).

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace vantor::test {

/// The first difference between the trees of `a` and `b` ("Player/Gun:
/// Weapon.damage: 25 against 30"), empty when they are the same.
std::string sceneDifference(Engine& engine, const std::vector<SceneObject*>& a, const std::vector<SceneObject*>& b);

/// Loads `file` into `engine` (staged), writes it, loads what was written and
/// writes that again: empty when the two writings are equal and the two loads
/// the same, else what went wrong.
std::string roundTripProblem(Engine& engine, const std::filesystem::path& file);

}  // namespace vantor::test
