#pragma once
// The game's own sin, cos, atan2 and the like. The C libraries of the two
// builds (the desktop's and the browser's) differ in the last bit for some
// inputs, and a bot's aim or an NPC's choice turns such a bit into another
// game. These are made of + - * / and sqrt alone, which are exact on every
// target, so they give the same bits everywhere; each is within about half a
// unit in the last place of the true value (arguments in radians, worked in
// double precision and rounded once).
//
// Use them instead of std::sin and its family in src/. std::fmod, std::sqrt,
// std::floor and the other exact operations stay as they are.

namespace vantor::math {

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);
float exp(float x);
float pow(float base, float exponent);
float tanh(float x);
float hypot(float x, float y);

// The game computes in float; a double here would lose its precision unseen.
double sin(double) = delete;
double cos(double) = delete;
double tan(double) = delete;
double asin(double) = delete;
double acos(double) = delete;
double atan(double) = delete;
double atan2(double, double) = delete;
double exp(double) = delete;
double pow(double, double) = delete;
double tanh(double) = delete;
double hypot(double, double) = delete;

}  // namespace vantor::math
