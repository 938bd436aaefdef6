# FINDLIST.COM: lists a directory search as DOS itself answers it.
#   FINDLIST MASK PATTERN
# appends to D:\FINDLIST.OUT a line "#MASK PATTERN", one line "NAME ATTR"
# per entry that find-first/find-next (INT 21h 4Eh/4Fh) returns, and a last
# line "=CODE" with the DOS error code that ended the search.
# Build: as --32 -o findlist.o findlist.S
#        ld -m elf_i386 -Ttext 0x100 --oformat binary -o FINDLIST.COM findlist.o
        .code16
        .intel_syntax noprefix
        .text
        .globl _start
_start:
        mov dx, offset dta          # keep the DTA away from the command tail
        mov ah, 0x1a
        int 0x21

        mov si, 0x81
        call skipspaces
        xor bx, bx                  # the mask, in decimal
digits:
        lodsb
        cmp al, '0'
        jb digits_end
        cmp al, '9'
        ja digits_end
        sub al, '0'
        xor ah, ah
        imul bx, bx, 10
        add bx, ax
        jmp digits
digits_end:
        dec si
        mov [mask], bx
        call skipspaces
        mov di, offset pattern
copy:
        lodsb
        cmp al, 13
        je copy_end
        cmp al, ' '
        je copy_end
        stosb
        jmp copy
copy_end:
        mov byte ptr [di], 0

        mov ax, 0x3d01              # open the output for writing, else create it
        mov dx, offset outname
        int 0x21
        jnc opened
        mov ah, 0x3c
        xor cx, cx
        mov dx, offset outname
        int 0x21
        jc quit
opened:
        mov [handle], ax
        mov bx, ax
        mov ax, 0x4202              # append
        xor cx, cx
        xor dx, dx
        int 0x21

        mov al, '#'
        call putchar
        mov ax, [mask]
        call putnumber
        mov al, ' '
        call putchar
        mov si, offset pattern
        call putstring
        call newline

        mov ah, 0x4e
        mov cx, [mask]
        mov dx, offset pattern
        int 0x21
        jc finished
entry:
        mov si, offset dta + 0x1e
        call putstring
        mov al, ' '
        call putchar
        xor ah, ah
        mov al, [dta + 0x15]
        call putnumber
        call newline
        mov ah, 0x4f
        int 0x21
        jnc entry
finished:
        push ax
        mov al, '='
        call putchar
        pop ax
        call putnumber
        call newline
        mov ah, 0x3e
        mov bx, [handle]
        int 0x21
quit:
        mov ax, 0x4c00
        int 0x21

skipspaces:
        cmp byte ptr [si], ' '
        jne 1f
        inc si
        jmp skipspaces
1:      ret

# putchar: writes AL.
putchar:
        push ax
        push bx
        push cx
        push dx
        mov [onechar], al
        mov ah, 0x40
        mov bx, [handle]
        mov cx, 1
        mov dx, offset onechar
        int 0x21
        pop dx
        pop cx
        pop bx
        pop ax
        ret

# putstring: writes the zero-terminated text at SI.
putstring:
        lodsb
        or al, al
        jz 1f
        call putchar
        jmp putstring
1:      ret

# putnumber: writes AX in decimal.
putnumber:
        mov bx, 10
        xor cx, cx
1:      xor dx, dx
        div bx
        push dx
        inc cx
        or ax, ax
        jnz 1b
2:      pop ax
        add al, '0'
        call putchar
        loop 2b
        ret

newline:
        mov al, 13
        call putchar
        mov al, 10
        call putchar
        ret

outname: .asciz "D:\\FINDLIST.OUT"
mask:    .word 0
handle:  .word 0
onechar: .byte 0
pattern: .space 130
dta:     .space 64
