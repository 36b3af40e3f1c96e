# Which PCs have which fault: one line per question, naming the PCs (the documents' file names).
# Run as: jq -n -r -f fleet.jq DOCUMENT...
def pcs(cond): [.[] | select(cond) | .pc] | sort | join(" ");
def version: split(".") | map(tonumber);
def core: .findings.components[] | select(.name == "VeltoraWebCore.dll");
[inputs | .pc = (input_filename | sub(".*/"; "") | sub("\\.json$"; ""))]
| (map(select(.kind == "check"))
   | (group_by(.result.name // "none")[] | "result \(.[0].result.name // "none"): \(pcs(true))"),
     "product not installed: \(pcs(.findings.installFolder.exists == false))",
     "core module below 7.0.2: \(pcs(core | .fileVersion != null and (.fileVersion | version) < [7, 0, 2]))",
     "module crashed or hung: \(pcs(any(.findings.components[]; .status == "objectCrashed" or .status == "objectHung")))",
     "kill bit set: \(pcs(.findings.killBitSet == true))",
     "proxy enabled: \(pcs(.findings.proxy.enabled == true))",
     "server request failed: \(pcs(any(.findings.serverTests[]; .requestFailed)))",
     "S-HTTP headers filtered: \(pcs(any(.findings.serverTests[]; .name == "headers" and .outcome == "networkFiltered")))",
     "uploads limited: \(pcs(.findings.largestUploadKb != null and .findings.largestUploadKb < 100))"),
  (map(select(.kind == "cleanup"))
   | "keys remain after a clean-up: \(pcs(any(.cleanup.rows[]; .state == "remains")))")
