#!/bin/sh
# Stands in for the operator's shell: leaves a marker in the station directory, stays a while
# (the node goes on sending) and ends with an error status, which is still a shell that ran.
echo "shell ran in $(pwd)" > MARKER.TXT
sleep 5
exit 3
