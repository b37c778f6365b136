; The Windows installer: a per-user install without administrator rights
; into %LOCALAPPDATA%\Programs\Marvolin, a Start-menu entry, and an
; uninstaller listed in the user's installed programs. /S installs and
; uninstalls silently. makensis gets VERSION, EXE (the program file), ICON
; and OUTFILE from the build.
; The 64-bit program gets a 64-bit installer.
Target amd64-unicode
!include "MUI2.nsh"

Name "Marvolin"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Marvolin"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "Marvolin"
VIAddVersionKey /LANG=1049 "FileDescription" "Marvolin setup"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Marvolin"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File "/oname=marvolin.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Marvolin.lnk" "$INSTDIR\marvolin.exe" "" "$INSTDIR\marvolin.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Marvolin"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Marvolin developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\marvolin.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's lists in %APPDATA%\Marvolin are theirs: uninstalling keeps them.
Section "Uninstall"
    Delete "$INSTDIR\marvolin.exe"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Marvolin.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
