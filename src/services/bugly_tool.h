#pragma once
// Start-up of the crash-report service.
namespace zintra {

class BuglyTool {
public:
    // Debug mode off, start with BUGLY_ID, handler for uncaught exceptions on.
    static void Init();
};

}  // namespace zintra
