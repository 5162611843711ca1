/*
 * Builds a SimulatorConfig from the profile's Simulator_ keys. It starts from the config's
 * defaults, and each key overwrites one field only when its text parses and lies in that key's
 * inclusive range. SimulatorKeys keeps the profile together with the optional unread list, so each
 * reader can record a rejected key as "key=value". Keys are read in a fixed order, which is also
 * the order of that list.
 */
#include "acquisition/simulator_profile.h"

#include <cmath>
#include <optional>

#include "base/settings_io.h"
#include "platform/numtext.h"
#include "platform/profile.h"

namespace velk {

namespace {

// The keys of one profile, each read once; a key that is there but not taken is noted.
class SimulatorKeys {
public:
    // unread may be null, and NotRead then records nothing.
    SimulatorKeys(const Profile& profile, std::vector<std::string>* unread) : profile_(profile), unread_(unread) {}

    // The key's text, or nothing when the key is missing.
    std::optional<std::string> Text(const char* key) const
    {
        std::string text;
        if (!ReadSettingString(profile_, key, text)) return std::nullopt;
        return text;
    }
    // A present key whose value was not taken.
    void NotRead(const char* key, const std::string& text) const
    {
        if (unread_) unread_->push_back(std::string(key) + "=" + text);
    }

    // Bounds are inclusive. Simulator_Frequency=0.5 fails 1..1000, so frequency keeps its default
    // and "Simulator_Frequency=0.5" is noted.
    void Number(const char* key, double& value, double lo, double hi) const
    {
        const std::optional<std::string> text = Text(key);
        if (!text) return;
        const std::optional<double> v = ParseDouble(*text);
        if (v && *v >= lo && *v <= hi) value = *v;
        else NotRead(key, *text);
    }
    // The text is fetched only to test presence and to quote it on rejection; the value itself
    // comes from ReadSettingInt.
    void Integer(const char* key, int& value, int lo, int hi) const
    {
        const std::optional<std::string> text = Text(key);
        if (!text) return;
        int32_t v = 0;
        if (ReadSettingInt(profile_, key, v) && v >= lo && v <= hi) value = v;
        else NotRead(key, *text);
    }
    // Any integer that reads turns the switch on unless it is 0, so 2 counts as on. Text that is
    // not an integer is noted and leaves the default.
    void Switch(const char* key, bool& value) const
    {
        const std::optional<std::string> text = Text(key);
        if (!text) return;
        int32_t v = 0;
        if (ReadSettingInt(profile_, key, v)) value = v != 0;
        else NotRead(key, *text);
    }
    // The parser gets the whole config and reports success; false notes the key, and a missing key
    // never reaches the parser.
    template <class Parser>
    void Composite(const char* key, SimulatorConfig& config, Parser parse) const
    {
        const std::optional<std::string> text = Text(key);
        if (text && !parse(*text, config)) NotRead(key, *text);
    }

private:
    const Profile& profile_;
    std::vector<std::string>* unread_;
};

}  // namespace

SimulatorConfig LoadSimulatorConfig(const Profile& profile, std::vector<std::string>* unread)
{
    SimulatorConfig c;
    const SimulatorKeys keys(profile, unread);
    if (const std::optional<std::string> seed = keys.Text("Simulator_Seed")) {
        // Negative seeds are rejected, so the cast to the unsigned seed cannot wrap.
        if (const std::optional<int64_t> v = ParseInt64(*seed); v && *v >= 0) c.seed = static_cast<uint64_t>(*v);
        else keys.NotRead("Simulator_Seed", *seed);
    }
    keys.Composite("Simulator_Shots", c, ParseShots);
    keys.Composite("Simulator_Layers", c, ParseLayers);
    keys.Number("Simulator_Frequency", c.frequency, 1.0, 1000.0);
    keys.Number("Simulator_ShotAmplitude", c.shotAmplitude, 0.0, 1000.0);
    keys.Number("Simulator_NoiseLevel", c.noiseLevel, 0.0, 1000.0);
    keys.Integer("Simulator_Jitter", c.jitter, 0, 1000);
    keys.Composite("Simulator_SurfaceWave", c, ParseSurfaceWave);
    keys.Switch("Simulator_Microtremor", c.microtremor);
    keys.Switch("Simulator_TestPattern", c.testPattern);
    keys.Number("Simulator_TimeScale", c.timeScale, 0.0, 1000.0);
    keys.Integer("Simulator_InitCode", c.initCode, 0, 65535);
    if (const std::optional<std::string> text = keys.Text("Simulator_ReadyCode")) {
        int32_t ready = 0;
        // Only 0 and 23 are taken; any other integer, such as 1, is noted and the default kept.
        if (ReadSettingInt(profile, "Simulator_ReadyCode", ready) && (ready == 0 || ready == 23)) c.readyCode = ready;
        else keys.NotRead("Simulator_ReadyCode", *text);
    }
    keys.Composite("Simulator_Battery", c, ParseBattery);
    keys.Number("Simulator_MonitorScale", c.monitorScale, 0.0, 1.0e6);
    return c;
}

}  // namespace velk
