# The fleet page's grouping, recomputed from the same inputs: JSON documents of the program and files of
# summary lines (one line a run), all readable. Prints, for each tile's key, its PCs' names (ASCII
# letters upper-cased, sorted), and the PCs that failed again after a repair had passed.
#
#   jq -s -f fleet-tiles.jq FILE...
def run:
  if has("schemaVersion") then
    {document: true, pc: .computerName, kind, command: .run.command, id: .run.id,
     time: (.run.startTimeUtc // .run.startTimeLocal), exitStatus, code: .result.code}
  else
    {document: false, pc: .computerName, kind, command, id: .runId, time: null, exitStatus, code: .result.code}
  end;
def category:
  if .exitStatus == 0 or (.exitStatus == null and .code == 0) then "pass"
  elif .exitStatus == 1460 or .exitStatus == 1359 then "unfinished"
  elif .kind == "check" and .code != null and .code != 0 then "result:\(.code)"
  else "status:\(.exitStatus)"
  end;
# A run without a time ranks below every timed one; sort_by keeps the reading order among equals.
def rank: [.time != null, .time // ""];
map(run) as $read
| ([$read[] | select(.document) | .id] | map({key: ., value: true}) | from_entries) as $documents
| [$read[] | select(.document or ($documents[.id] | not))]
| group_by(.pc | ascii_upcase)
| map({pc: (.[0].pc | ascii_upcase),
       category: (sort_by(rank) | last | category),
       againFailed: (. as $runs
                     | any($runs[] | select(.command == "repair" and .exitStatus == 0 and .time != null);
                           .time as $mended
                           | any($runs[]; .kind == "check" and .time != null and .time > $mended
                                          and category != "pass")))})
| {tiles: ((group_by(.category) | map({key: .[0].category, value: map(.pc)}) | from_entries)
           + {all: map(.pc)}),
   againFailed: map(select(.againFailed) | .pc)}
