#pragma once
// The simulated seismograph's configuration from the profile: keys Simulator_<Name> in section
// "General" (Simulator_Seed, Simulator_Shots, ...). A missing key, or a value that does not
// parse or lies outside its range, keeps the default.

#include <string>
#include <vector>

#include "acquisition/instrument/simulator_config.h"

namespace velk {

class Profile;

// Each key that is present but not read (a value that does not parse or lies outside its
// range) goes into *unread as "key=value", in the order of reading.
SimulatorConfig LoadSimulatorConfig(const Profile& profile, std::vector<std::string>* unread = nullptr);

}  // namespace velk
