#pragma once
// The application object's process-wide flags, which scripts read and
// write. One set per engine, so a new engine starts from the defaults.

#include <string>

namespace vorn {

struct VornAppFlags {
  bool IsNewPackage = false;
  bool NeedRestart = false;
  bool NeedCloseAndRestart = false;
  bool ShowFps = false;
  bool NeedRefreshPos = false;
  bool UseSafeSubstring = false;
  bool NeedRefreshSolution = false;
  bool ScreenSizeChanged = false;
  bool ScreenSizeError = false;
  // Desktop restart script; data for scripts only, nothing here runs it.
  std::string BatName = "restart.bat";
  std::string BatCmd =
      "@echo off\n"
      "%1(start /min cmd.exe /c %~nx0 :& exit )\n"
      "@echo off\n"
      "cd /d %~dp0\n"
      "taskkill /f /im KVX.exe >nul\n"
      "choice /t 1 /d y /n >nul\n"
      "start KVX.exe &exit";
};

}  // namespace vorn
