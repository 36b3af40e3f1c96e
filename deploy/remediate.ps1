<#
  MendrelDiag: the remediation script of an Intune remediation (detect.ps1 is the other half).

  Runs "MendrelDiag.com /repair" without a host (the server tests are skipped) in the working folder
  %ProgramData%\MendrelDiag, which the program makes safe itself (/workfolder): its report and
  document are repair.txt and repair.json there, beside the undo files of its repairs
  (MendrelDiag-undo-repair-*.reg). The program's summary line becomes this script's one line of
  output, and the script ends with the program's exit status. Every decision is the program's:
  README.txt beside this script, "Exit statuses" (docs/fleet.md in the sources).

  -Exe and -Thumbprint as in detect.ps1. When the script cannot run the program, its one line is
  {"tool":"MendrelDiag","scriptError":"..."} and it ends with 1. Windows PowerShell 5.1.
#>
param([string]$Exe = (Join-Path $PSScriptRoot 'MendrelDiag.com'), [string]$Thumbprint = '')
$arguments = '/repair', '/out', 'repair.txt', '/json', 'repair.json'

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
exit $status
