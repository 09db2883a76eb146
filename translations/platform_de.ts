<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>jobs</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a named pipe, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is in use by another program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a link to a file that does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the path holds a NUL byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has %1 names (hard links), which replacing it would split</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file beside it, %1, is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be kept on a new file (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its owner and group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its extended attribute %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its file flags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its attributes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no file can be made in the folder %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is %1 bytes, far larger than any sample set</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
