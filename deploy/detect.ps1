<#
  MendrelDiag: the detection script of an Intune remediation (remediate.ps1 is the other half).

  Runs "MendrelDiag.exe /check /verifyonly" without a host (the server tests are skipped), which
  changes nothing on the PC: no repair file, the kill bit kept (the document's withheldActions say
  what a check or remediate.ps1's repair would do). Its report and JSON document go to
  %ProgramData%\MendrelDiag (check.txt, check.json; check.out holds what the program wrote to its
  standard output). The program's summary line becomes this script's one line of output,
  and the script ends with 0 when the program's status is 0 (the PC passes), else with 1, which
  makes Intune run remediate.ps1. Every decision is the program's: README.md, "Exit statuses" and
  "Fleet-wide: running from the engines help desks use".

  The exe must already be on the PC. Intune uploads this script alone and runs it from a folder of
  its own, without arguments: deploy the release's MendrelDiag.exe as a Win32 app to a fixed folder that
  standard users cannot write to (for example C:\Program Files (x86)\MendrelDiag) and write that
  full path as the default of -Exe below. Write it out: the script runs as SYSTEM in 32-bit
  PowerShell unless "Run script in 64-bit PowerShell" is chosen, and there $env:ProgramFiles is the
  (x86) folder. Run any other way (by hand, Configuration Manager), the script finds the exe beside
  itself, or takes -Exe.

  When the script itself fails (no exe, no working folder), PowerShell ends it with 1 and the reason
  on standard error, and there is no summary line. Windows PowerShell 5.1.
#>
param([string]$Exe = (Join-Path $PSScriptRoot 'MendrelDiag.exe'))

$ErrorActionPreference = 'Stop'
# The summary line goes out in UTF-8, as the program wrote it (its verdict is Korean). Where there is
# no console whose code page could be set, it goes out in the process's own encoding instead.
try { [Console]::OutputEncoding = New-Object System.Text.UTF8Encoding $false } catch { }

$work = Join-Path $env:ProgramData 'MendrelDiag'
New-Item -ItemType Directory -Force -Path $work | Out-Null
# Any user may create a folder in ProgramData: one made by a user (or a link it planted) is not ours to write to as SYSTEM.
$owner = (Get-Acl -LiteralPath $work).GetOwner([System.Security.Principal.SecurityIdentifier]).Value
if ($owner -notin 'S-1-5-18', 'S-1-5-32-544') { throw "$work belongs to $owner, not to SYSTEM or the administrators" }
$stdout = Join-Path $work 'check.out'

# A window program: PowerShell's & neither waits for it nor sets $LASTEXITCODE.
$run = Start-Process -FilePath $Exe -Wait -PassThru -NoNewWindow -RedirectStandardOutput $stdout `
  -ArgumentList "/check /verifyonly /out `"$work\check.txt`" /json `"$work\check.json`""

$line = Get-Content -LiteralPath $stdout -Encoding UTF8 | Select-Object -Last 1
if ($line) { [Console]::Out.WriteLine($line) }
if ($run.ExitCode -eq 0) { exit 0 } else { exit 1 }
