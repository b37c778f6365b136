; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: a per-user install without administrator rights
; into %LOCALAPPDATA%\Programs\Marvolin, a Start-menu entry, and an
; uninstaller listed in the user's installed programs with its size. Its
; pages are the ones users know (licence, folder, progress, a finish page
; that can start Marvolin), in the system's language where NSIS has it
; (below), else in English. /S installs and uninstalls silently. makensis gets VERSION, EXE
; (the program file), ICON, LICENSE and OUTFILE from the build.
; The 64-bit program gets a 64-bit installer, the 32-bit one (TARGET
; x86-unicode) a 32-bit installer.
!ifndef TARGET
!define TARGET amd64-unicode
!endif
Target ${TARGET}
!include "MUI2.nsh"
!include "FileFunc.nsh"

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
; The program's windows are of this class, however many are open.
!define WINDOW_CLASS "MarvolinForm"
!define MUI_FINISHPAGE_RUN "$INSTDIR\marvolin.exe"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; NSIS's own translations of its pages, the uninstaller's too, chosen by
; the system's language; the first is the one for any language but these.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "PortugueseBR"
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "Czech"
!insertmacro MUI_LANGUAGE "Ukrainian"
!insertmacro MUI_LANGUAGE "Turkish"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "TradChinese"
!insertmacro MUI_LANGUAGE "Korean"

; Marvolin's own line, naming the button as Windows labels it in that
; language.
LangString Running ${LANG_ENGLISH} "Marvolin is running. Leave it (save your lists first), then click Retry."
LangString Running ${LANG_RUSSIAN} "Marvolin запущена. Выйдите из неё (сначала сохраните списки) и нажмите «Повтор»."
LangString Running ${LANG_GERMAN} "Marvolin läuft. Beenden Sie es (speichern Sie zuerst Ihre Listen) und klicken Sie dann auf „Wiederholen“."
LangString Running ${LANG_FRENCH} "Marvolin est en cours d'exécution. Quittez-le (enregistrez d'abord vos listes), puis cliquez sur « Réessayer »."
LangString Running ${LANG_SPANISH} "Marvolin se está ejecutando. Ciérrelo (guarde antes sus listas) y haga clic en «Reintentar»."
LangString Running ${LANG_ITALIAN} "Marvolin è in esecuzione. Chiudilo (prima salva le tue liste), poi fai clic su «Riprova»."
LangString Running ${LANG_PORTUGUESEBR} "O Marvolin está em execução. Feche-o (salve suas listas antes) e clique em “Repetir”."
LangString Running ${LANG_POLISH} "Marvolin jest uruchomiony. Zamknij go (najpierw zapisz listy), a następnie kliknij „Ponów próbę”."
LangString Running ${LANG_CZECH} "Marvolin je spuštěn. Ukončete ho (nejprve uložte seznamy) a klikněte na „Opakovat“."
LangString Running ${LANG_UKRAINIAN} "Marvolin запущено. Вийдіть із нього (спершу збережіть списки) і натисніть «Повторити»."
LangString Running ${LANG_TURKISH} "Marvolin çalışıyor. Ondan çıkın (önce listelerinizi kaydedin), ardından Yeniden Dene'ye tıklayın."
LangString Running ${LANG_JAPANESE} "Marvolin が実行中です。終了してから (先にリストを保存してください)、[再試行] をクリックしてください。"
LangString Running ${LANG_SIMPCHINESE} "Marvolin 正在运行。请先退出它（先保存您的列表），然后单击“重试”。"
LangString Running ${LANG_TRADCHINESE} "Marvolin 正在執行。請先結束它（先儲存您的清單），然後按一下「重試」。"
LangString Running ${LANG_KOREAN} "Marvolin이 실행 중입니다. 종료한 다음(먼저 목록을 저장하세요) [다시 시도]를 클릭하세요."

Function .onInit
    SetShellVarContext current
FunctionEnd

!define REMOVER "marvolin-uninstaller-remover.exe"
Function un.onInit
    SetShellVarContext current
    StrCmp "$EXEFILE" "${REMOVER}" 0 done
        ; The copy that removes the uninstaller run in place, and its folder.
        StrCpy $0 0
        retry:
            Delete "$INSTDIR\Uninstall.exe"
            IfFileExists "$INSTDIR\Uninstall.exe" 0 removed
            IntOp $0 $0 + 1
            IntCmp $0 300 removed
            Sleep 100
            Goto retry
        removed:
        RMDir "$INSTDIR"
        Quit
    done:
FunctionEnd

; A running Marvolin holds its lists unsaved and its program file open: it
; is never closed behind the user's back. The user is asked to leave it; a
; silent run that finds it fails with exit code 2 and changes nothing.
!macro WaitUntilMarvolinIsLeft
    retry:
        FindWindow $0 "${WINDOW_CLASS}"
        StrCmp $0 0 done
        IfSilent 0 +3
            SetErrorLevel 2
            Quit
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(Running)" IDRETRY retry
        SetErrorLevel 2
        Quit
    done:
!macroend

Section
    !insertmacro WaitUntilMarvolinIsLeft
    SetOutPath "$INSTDIR"
    ClearErrors
    File "/oname=marvolin.exe" "${EXE}"
    IfErrors 0 +3
        SetErrorLevel 2
        Abort
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Marvolin.lnk" "$INSTDIR\marvolin.exe" "" "$INSTDIR\marvolin.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Marvolin"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Marvolin developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\marvolin.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; Run in place (_?=), the uninstaller's exit code is its own: 2 while
    ; Marvolin runs. Run otherwise, it hands itself to a copy in %TEMP%
    ; and ends with 0 before it has looked.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" _?=$INSTDIR'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size "Programs and Features" shows, in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The user's lists in %APPDATA%\Marvolin are theirs: uninstalling keeps them.
Section "Uninstall"
    !insertmacro WaitUntilMarvolinIsLeft
    Delete "$INSTDIR\marvolin.exe"
    ; Run in place, the uninstaller cannot delete its own file: a copy of it
    ; in the temporary files (where the copy it makes of itself otherwise
    ; is left too) does, once this one has ended.
    StrCmp "$EXEDIR" "$INSTDIR" 0 elsewhere
        CopyFiles /SILENT "$EXEPATH" "$TEMP\${REMOVER}"
        Exec '"$TEMP\${REMOVER}" /S _?=$INSTDIR'
        Goto removed
    elsewhere:
        Delete "$INSTDIR\Uninstall.exe"
    removed:
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Marvolin.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
