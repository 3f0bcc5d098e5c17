; The Windows installer of Velmora (makensis, from tools/build-windows):
;   makensis -DVERSION=1.0 -DSOURCE=<the gathered program> -DICON=<velmora.ico> -DOUTFILE=<installer.exe>
; Installs the program for every user of the computer, with an entry in the
; Start menu and in "Aplicaciones" (Programs and Features). The uninstaller
; removes the program's own files only: the kennel's data ("Perros", in the
; user's %APPDATA%\Velmora or anywhere else) are never removed.
; Silent use: Velmora-instalar.exe /S [/D=C:\Carpeta]; Desinstalar.exe /S.
; A 64-bit installer, as the program is (it also runs where only 64-bit programs run).
Target amd64-unicode
!include "MUI2.nsh"

Name "Velmora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Velmora"
InstallDirRegKey HKLM "Software\Velmora" "Carpeta"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Velmora ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Velmora.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir Velmora"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Se quitará el programa Velmora de este equipo. Los datos del criadero (la carpeta $\"Perros$\", sus copias y fotos) no se borran: quedan en su sitio para la próxima instalación."

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Velmora"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  ; The uninstaller beside the program also tells the program that it is an
  ; installed copy, whose data go to the user's own folder.
  WriteUninstaller "$INSTDIR\Desinstalar.exe"
  CreateDirectory "$SMPROGRAMS\Velmora"
  CreateShortCut "$SMPROGRAMS\Velmora\Velmora.lnk" "$INSTDIR\Velmora.exe" "" "$INSTDIR\Velmora.exe" 0
  CreateShortCut "$SMPROGRAMS\Velmora\Manual de Velmora.lnk" "$INSTDIR\ayuda.html"
  WriteRegStr HKLM "Software\Velmora" "Carpeta" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\Desinstalar.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\Desinstalar.exe$\" /S"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only what the installer put there, by name: a "Perros" folder that a
  ; breeder keeps beside the program stays, and so does the folder then.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\fonts"
  RMDir /r "$INSTDIR\screenshots"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\Velmora.exe"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\ayuda.html"
  Delete "$INSTDIR\Desinstalar.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Velmora\Velmora.lnk"
  Delete "$SMPROGRAMS\Velmora\Manual de Velmora.lnk"
  RMDir "$SMPROGRAMS\Velmora"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Velmora"
SectionEnd
