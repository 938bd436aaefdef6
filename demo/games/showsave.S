# The body shared by the demo games: each reads its save file, shows the
# values it holds (one "Label: value" line each, with the value's name for
# a choice) and writes the same lines to a text file in its directory, so
# that what the game saw can be checked from outside DOS. Then it waits for
# a key, at most five seconds; started with /N it ends at once.
#
# The game's own data comes from layout.inc (found through `as -I DIR`):
#   title_text  zero-terminated banner
#   save_name   zero-terminated file name of the save
#   out_name    zero-terminated file name of the report
#   fields      entries of 6 bytes: label (word), offset (word),
#               size 1, 2 or 4 (byte), signed 0/1 (byte); ended by a zero
#               word. An entry whose size has 0x80 added is followed by a
#               word pointing to a name table: count (byte), then one word
#               per name.
# Build: as --32 -I GAMEDIR -o game.o showsave.S
#        ld -m elf_i386 -Ttext 0x100 --oformat binary -o GAME.COM game.o
        .code16
        .intel_syntax noprefix
        .text
        .globl _start
_start:
        cld
        mov byte ptr [nowait], 0
        mov si, 0x81                # the command tail: look for /N
        mov cl, [0x80]
        xor ch, ch
tail_next:
        cmp cx, 2
        jb tail_done
        dec cx
        lodsb
        cmp al, '/'
        jne tail_next
        mov al, [si]
        or al, 0x20                 # either case
        cmp al, 'n'
        jne tail_next
        mov byte ptr [nowait], 1
tail_done:
        mov word ptr [outh], 0xffff
        mov word ptr [savelen], 0
        mov si, offset title_text
        mov di, offset linebuf
        call append_str
        call emit_screen

        mov ax, 0x3d00              # the save, read whole (it is small)
        mov dx, offset save_name
        int 0x21
        jc no_save
        mov bx, ax
        mov ah, 0x3f
        mov cx, 1024
        mov dx, offset savebuf
        int 0x21
        jc read_failed
        mov [savelen], ax
read_failed:
        mov ah, 0x3e
        int 0x21
no_save:
        mov ah, 0x3c                # the report, replaced every run
        xor cx, cx
        mov dx, offset out_name
        int 0x21
        jc no_report
        mov [outh], ax
no_report:
        cmp word ptr [savelen], 0
        jne have_save
        mov si, offset msg_nosave
        mov di, offset linebuf
        call append_str
        call emit_line
        jmp finish
have_save:
        mov word ptr [fieldp], offset fields

next_field:
        mov bx, [fieldp]
        mov si, [bx]
        test si, si
        jz finish
        mov di, offset linebuf
        call append_str
        mov si, offset sep
        call append_str

        mov bx, [fieldp]
        mov cl, [bx+4]
        and cl, 0x7f
        xor ch, ch
        mov ax, [bx+2]
        add ax, cx
        cmp ax, [savelen]
        ja beyond_save
        mov si, offset savebuf
        add si, [bx+2]
        xor eax, eax
        cmp cl, 1
        je size1
        cmp cl, 2
        je size2
        mov eax, [si]
        jmp have_value
size1:
        mov al, [si]
        cmp byte ptr [bx+5], 0
        je have_value
        movsx eax, al
        jmp have_value
size2:
        mov ax, [si]
        cmp byte ptr [bx+5], 0
        je have_value
        movsx eax, ax
have_value:
        mov [value], eax
        call append_dec
        call append_name
        jmp field_done
beyond_save:
        mov si, offset msg_missing
        call append_str
field_done:
        call emit_line
        mov bx, [fieldp]
        add bx, 6
        test byte ptr [bx-2], 0x80
        jz advanced
        add bx, 2
advanced:
        mov [fieldp], bx
        jmp next_field

finish:
        mov bx, [outh]
        cmp bx, 0xffff
        je closed
        mov ah, 0x3e
        int 0x21
closed:
        cmp byte ptr [nowait], 0
        jne leave
        mov si, offset msg_wait
        mov di, offset linebuf
        call append_str
        call emit_screen

        mov ax, 0x40                # BIOS tick count: 18.2 a second
        mov es, ax
        mov dx, es:[0x6c]
wait_key:
        mov ah, 1
        int 0x16
        jnz take_key
        mov ax, es:[0x6c]
        sub ax, dx
        cmp ax, 91
        jb wait_key
        jmp leave
take_key:
        xor ah, ah
        int 0x16
leave:
        mov ax, 0x4c00
        int 0x21

# Copies the zero-terminated string at SI to DI (DI moves on).
append_str:
        lodsb
        test al, al
        jz append_str_end
        stosb
        jmp append_str
append_str_end:
        ret

# Writes the signed number in EAX in decimal at DI.
append_dec:
        test eax, eax
        jns dec_positive
        mov byte ptr [di], '-'
        inc di
        neg eax
dec_positive:
        mov ecx, 10
        xor si, si
dec_split:
        xor edx, edx
        div ecx
        push dx
        inc si
        test eax, eax
        jnz dec_split
dec_write:
        pop ax
        add al, '0'
        stosb
        dec si
        jnz dec_write
        ret

# For an entry with a name table, " (NAME)" when [value] has a name.
append_name:
        mov bx, [fieldp]
        test byte ptr [bx+4], 0x80
        jz append_name_end
        mov bx, [bx+6]
        mov eax, [value]
        cmp eax, 0
        jl append_name_end
        xor ecx, ecx
        mov cl, [bx]
        cmp eax, ecx
        jae append_name_end
        shl ax, 1
        add bx, ax
        push word ptr [bx+1]
        mov si, offset open_paren
        call append_str
        pop si
        call append_str
        mov byte ptr [di], ')'
        inc di
append_name_end:
        ret

# Ends the line at linebuf..DI with CR LF and writes it to the screen and
# the report.
emit_line:
        call line_end
        mov bx, [outh]
        cmp bx, 0xffff
        je emit_line_screen
        call write_line
emit_line_screen:
        mov bx, 1
        jmp write_line

# The line at linebuf..DI to the screen only.
emit_screen:
        call line_end
        mov bx, 1
        jmp write_line

line_end:
        mov ax, 0x0a0d
        stosw
        ret

write_line:
        mov cx, di
        sub cx, offset linebuf
        mov dx, offset linebuf
        mov ah, 0x40
        int 0x21
        ret

sep:            .asciz ": "
open_paren:     .asciz " ("
msg_missing:    .asciz "missing"
msg_nosave:     .asciz "No saved game here."
msg_wait:       .asciz "Press a key (the game ends by itself in 5 seconds)."

        .include "layout.inc"

        .balign 4
value:          .long 0
fieldp:         .word 0
outh:           .word 0
savelen:        .word 0
nowait:         .byte 0
linebuf:        .skip 128
savebuf:
