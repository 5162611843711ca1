#pragma once
// The program on shots of a refraction line written as SEG-2 files in a folder of its own, run
// headless as a field user runs it: commands, File > Open and append, clicks on a trace. `Host`
// answers the questions (AnsweringHost or a host built on it).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/formats/seg2_commands.h"
#include "app/simulated_line.h"
#include "app/survey/batch_commands.h"
#include "app/view/edit_controller.h"
#include "app/view/plot_mapping.h"
#include "app/workspace.h"
#include "formats/format_support.h"
#include "platform/profile.h"
#include "platform/recent_files.h"
#include "tools/fake_launcher.h"
#include "tools/test_support.h"

namespace velk::testing {

// A shot file of the line: 24 receivers 5 m apart from `first`, the source and the delay.
struct ShotFile {
    const char* name;
    float first;
    float source;
    float delayMs;
};
inline constexpr ShotFile kShotFiles[] = {{"a.sg2", 0.0f, 27.5f, 0.0f}, {"b.sg2", 0.0f, 87.5f, 20.0f}, {"c.sg2", 60.0f, 147.5f, 15.0f}};

template <class Host>
class ShotFilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(out);
        ws.startup.language = -1;
        ws.diagnostics = std::make_shared<MemoryLogSink>();
        ws.launcher = std::make_unique<FakeLauncher>();
        ws.InitForView(out);
        RegisterFileFormats(doc.Formats());
    }
    bool Write(const ShotFile& s)
    {
        SimulatedLine line;
        line.spacing = 5.0f;
        line.firstReceiver = s.first;
        line.delayMs = s.delayMs;
        return line.WriteShot(folder.File(s.name), s.source, static_cast<uint64_t>(std::fabs(s.source)));
    }
    int Run(int id)
    {
        CommandContext ctx{ws, ui, doc, recent};
        return RunCommand(table, id, ctx);
    }
    int Open(const std::vector<std::string>& names, int road = cmd::kOpenSeg2)
    {
        ui.files.clear();
        for (const std::string& n : names) ui.files.push_back(folder.File(n));
        return Run(road);
    }
    // The logical point of a raw time on the line of trace i, `across` units off it (toward
    // the next trace for a positive value), as the paint placed it.
    LPoint OnTrace(int i, double rawTime, int across = 0) const
    {
        const PlotMapping m = PlotMapping::ForRecord(ws, ws.settings.xOrg0, ws.settings.yOrg0);
        return m.At(m.AlongTime(rawTime), TraceAlongDistance(ws, i) + across);
    }
    // The trace the status bar names at `p` (pane 4, "%d:amp.=...").
    int Named(LPoint p)
    {
        for (const PaneText& pane : ws.editController.OnMouseMove(ws, ui, p).panes)
            if (pane.pane == 4) return std::stoi(pane.text);
        return -1;
    }
    void Click(LPoint p)
    {
        Named(p);
        ws.editController.OnLButtonDown(ws, ui, p);
        ws.editController.OnLButtonUp(ws, ui, p);
    }

    TempFolder folder;
    const std::string out = folder.File("out");
    CommandTable table = BuildCommandTable();
    Host ui;
    Profile profile = Profile::FromText("[General]\nMAXTRACES=128\n");
    Workspace ws{profile, ui};
    CVelkarineDoc doc{ws};
    RecentFileList recent;
};

}  // namespace velk::testing
