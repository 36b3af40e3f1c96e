<#
  MendrelDiag: the detection script of an Intune remediation (remediate.ps1 is the other half).

  Runs "MendrelDiag.com /check /verifyonly" without a host (the server tests are skipped), which
  changes nothing on the PC (the document's withheldActions say what a repair would do), in the
  working folder %ProgramData%\MendrelDiag, which the program makes safe itself (/workfolder): its
  report and document are check.txt and check.json there. The program's summary line becomes this
  script's one line of output; the script ends with 0 when the PC passes, else with 1, which makes
  Intune run remediate.ps1. Every decision is the program's: README.txt beside this script, "Exit
  statuses" (docs/fleet.md in the sources).

  -Exe is the console companion MendrelDiag.com, deployed beside MendrelDiag.exe in a folder that
  standard users cannot write to (for example C:\Program Files (x86)\MendrelDiag): write its full
  path as the default below, since Intune passes no arguments. Run as SYSTEM, the script first checks
  the Authenticode signatures of both files, and with -Thumbprint their signer too.

  When the script cannot run the program, its one line is {"tool":"MendrelDiag","scriptError":"..."}
  and it ends with 1. Windows PowerShell 5.1.
#>
param([string]$Exe = (Join-Path $PSScriptRoot 'MendrelDiag.com'), [string]$Thumbprint = '')
$arguments = '/check', '/verifyonly', '/out', 'check.txt', '/json', 'check.json'

$ErrorActionPreference = 'Stop'
# The summary line goes out in UTF-8, as the program wrote it (its verdict is Korean). Where there is
# no console whose code page could be set, it goes out in the process's own encoding instead.
try { [Console]::OutputEncoding = New-Object System.Text.UTF8Encoding $false } catch { }

try {
  # A program that SYSTEM runs must be the one we signed: both files, the companion and what it starts.
  if ([Security.Principal.WindowsIdentity]::GetCurrent().IsSystem) {
    foreach ($file in $Exe, [IO.Path]::ChangeExtension($Exe, '.exe')) {
      $signature = Get-AuthenticodeSignature -LiteralPath $file
      if ($signature.Status -ne 'Valid') { throw "${file}: signature $($signature.Status)" }
      if ($Thumbprint -and $signature.SignerCertificate.Thumbprint -ne $Thumbprint) {
        throw "${file}: signed by $($signature.SignerCertificate.Thumbprint), not $Thumbprint"
      }
    }
  }
  # The companion waits for the program alone and ends with its status.
  $line = & $Exe @arguments /workfolder (Join-Path $env:ProgramData 'MendrelDiag') | Select-Object -Last 1
  $status = $LASTEXITCODE
} catch {
  [Console]::Out.WriteLine(([ordered]@{ tool = 'MendrelDiag'; scriptError = "$_" } | ConvertTo-Json -Compress))
  exit 1
}
if ($line) { [Console]::Out.WriteLine($line) }
if ($status -eq 0) { exit 0 } else { exit 1 }
